#include "crm/activities/editor/email_movimento.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/editor/campi_editor.h"
#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/allegati_crm.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_allegati.h"
#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/activities/views/gestione_allegati.h"
#include "crm/lists/mail/invio_docs.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/xdataset.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

using namespace CampiEditor;

namespace
{

TRispostaUi Chiedi(const QString &testo, TTipoMessaggio tipo, TRispostaUi predefinita)
{
    return Ui().Domanda(testo, tipo, puSi | puNo, predefinita);
}

int AnnoDi(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    if (!f || f->IsNull() || f->AsDateTime() == 0)
        return 0;
    int a = 0, m = 0, g = 0;
    DecodeDate(f->AsDateTime(), a, m, g);
    return a;
}

// Writes a sent flag of the movement at once, whatever the editor is doing with it: while the
// movement is browsed the stored row is updated and read again; while it is being edited the stored
// row is updated and the record keeps the flag for its save (its other changes stay the user's to
// save or cancel); a movement not saved yet keeps it in the record only.
void SegnaInviata(TLogicaMovimentiAttivita &logica, const char *campo)
{
    TXTable *m = logica.tMain;
    if (Intero(m, campo) != 0)
        return;
    const qint64 k = Chiave(m);
    const bool modifica = InModifica(m);
    if (m->State() != dsInsert && k > 0)
        logica.Database()->ExecuteDirect(QStringLiteral("UPDATE xcom_Movimenti SET ") + QLatin1String(campo) +
                                         QStringLiteral(" = 1 WHERE KMovimenti = ") + QString::number(k));
    if (modifica) {
        CampiEditor::Campo(m, campo)->SetAsInteger(1);
        return;
    }
    m->Refresh();
    if (k > 0)
        m->Locate(QStringLiteral("KMovimenti"), k, {});
}

void RichiediMovimento(TLogicaMovimentiAttivita &logica)
{
    TXTable *m = logica.tMain;
    if (!m->Active() || (m->IsEmpty() && m->State() != dsInsert))
        throw EXError(QStringLiteral("Nessun movimento selezionato"));
}

// The attachment files of the movement, as paths the sender can read.
QStringList FileAllegati(TLogicaMovimentiAttivita &logica, TXClientDataSet *allegati)
{
    QStringList file;
    if (!allegati || !allegati->Active())
        return file;
    TDMIXCOM *crm = logica.Modulo();
    const bool fileStore = XCOM_Parametri().FlTipoArchiviazione == 1;
    if (InModifica(allegati)) {
        // A row being typed is taken as it stands; one without a file has nothing to send.
        if (Testo(allegati, fileStore ? "IdDocumento" : "DsAllegato").isEmpty())
            allegati->Cancel();
        else
            allegati->Post();
    }
    TXTable *m = logica.tMain;
    for (allegati->First(); !allegati->Eof(); allegati->Next()) {
        QString percorso;
        if (fileStore) {
            const int progressivo = ProgressivoAllegatoFS(Testo(allegati, "Progressivo"));
            if (progressivo >= 0)
                percorso = crm->All_RecuperaFile_FS(Testo(allegati, "Classe"), Testo(allegati, "IdDocumento"),
                                                    progressivo);
        } else if (!Testo(allegati, "DsAllegato").isEmpty()) {
            TXCOM_Allegati conf;
            conf.InizializzaDati();
            conf.TipoAllegato = 0;
            conf.NomeFile = Testo(allegati, "DsAllegato");
            conf.Anno = AnnoDi(m, "Data");
            // A file kept under the year of the row is found there too, as when it is opened.
            conf.AnnoAll = AnnoDi(allegati, "Data");
            conf.IdContoTp = Testo(m, "IdContoTp");
            conf.IdConto = Testo(m, "IdConto");
            conf.SoloPath = 1;
            percorso = crm->All_EseguiFile(conf);
        }
        if (!percorso.isEmpty())
            file << percorso;
    }
    allegati->First();
    return file;
}

} // namespace

TDMIXCOM_InviaDocs &ModuloInvioEmail()
{
    TDMIXCOM_InviaDocs *m = DMIXCOM_InviaDocs();
    if (!m)
        throw EXError(QStringLiteral("Modulo invio email non disponibile"));
    return *m;
}

bool EmailInternaMovimento(TLogicaMovimentiAttivita &logica)
{
    RichiediMovimento(logica);
    TDMIXCOM_InviaDocs &invio = ModuloInvioEmail();
    TXTable *m = logica.tMain;
    if (Intero(m, "FlMailInterna") == 1 &&
        Chiedi(QStringLiteral("Email interna già inviata, confermi nuovo invio ?"), TTipoMessaggio::Conferma,
               TRispostaUi::No) != TRispostaUi::Si)
        return false;
    TEmailFaxInfo info;
    invio.CreateEmailFaxInfo(info);
    info.FlTipoInvio = 0;
    info.Kmovimento = static_cast<int>(Chiave(m));
    info.IdOperatore = Intero(m, "IdOperatore");
    info.FlSendDisplay = 1;
    const bool inviata = invio.InviaEmail(info);
    invio.DestroyEmailFaxInfo(info);
    if (inviata)
        SegnaInviata(logica, "FlMailInterna");
    return inviata;
}

bool EmailChiusuraMovimento(TLogicaMovimentiAttivita &logica)
{
    RichiediMovimento(logica);
    TXTable *m = logica.tMain;
    const int destinatari = Intero(m, "FlTipoDestChiusura");
    if (destinatari == 0)
        throw EXError(QStringLiteral("Nessun invio email di chiusura previsto "));
    if (Testo(m, "IdTestoChiusura").isEmpty())
        throw EXError(QStringLiteral("Nessun testo di chiusura impostato "));
    TDMIXCOM_InviaDocs &invio = ModuloInvioEmail();
    if (Intero(m, "FlMailChiusura") == 1 &&
        Chiedi(QStringLiteral("Email interna di chiusura già inviata, confermi nuovo invio ?"),
               TTipoMessaggio::Conferma, TRispostaUi::No) != TRispostaUi::Si)
        return false;
    TEmailFaxInfo info;
    invio.CreateEmailFaxInfo(info);
    info.FlTipoInvio = 2;
    info.Kmovimento = static_cast<int>(Chiave(m));
    info.IdOperatore = Intero(m, "IdOperatore");
    info.FlSendDisplay = destinatari == 4 ? 1 : 0;
    const bool inviata = invio.InviaEmail(info);
    invio.DestroyEmailFaxInfo(info);
    if (inviata)
        SegnaInviata(logica, "FlMailChiusura");
    return inviata;
}

bool EmailClienteMovimento(TLogicaMovimentiAttivita &logica, TXClientDataSet *allegati)
{
    RichiediMovimento(logica);
    TXTable *m = logica.tMain;
    const QString indirizzo = Testo(m, "_dsEmail").trimmed();
    if (indirizzo.isEmpty())
        throw EXError(QStringLiteral("Nessun indirizzo email !"));
    TDMIXCOM_InviaDocs &invio = ModuloInvioEmail();
    TEmailFaxInfo info;
    invio.CreateEmailFaxInfo(info);
    if (Chiedi(QStringLiteral("Aggiungo anche i documenti collegati all'attività ?"), TTipoMessaggio::Informazione,
               TRispostaUi::No) == TRispostaUi::Si)
        info.Allegati = FileAllegati(logica, allegati);
    info.A = indirizzo;
    info.Oggetto = Testo(m, "Descrizione");
    info.Corpo = Testo(m, "Note");
    info.Kmovimento = static_cast<int>(Chiave(m));
    info.IdOperatore = Intero(m, "IdOperatore");
    info.FlEmailClienteDir = 1;
    info.FlSendDisplay = 1;
    const bool inviata = invio.InviaEmailDiretta(info);
    invio.DestroyEmailFaxInfo(info);
    return inviata;
}

void InseriscoAllegatoDaMail(TLogicaMovimentiAttivita &logica, TXClientDataSet *allegati, const QString &FileMess,
                             const QString &Oggetto)
{
    RichiediMovimento(logica);
    if (!QFileInfo(FileMess).isFile())
        throw EXError(QStringLiteral("File del messaggio non trovato: ") + FileMess);
    TXTable *m = logica.tMain;
    TDMIXCOM *crm = logica.Modulo();
    if (XCOM_Parametri().FlTipoArchiviazione == 1) {
        const qint64 k = Chiave(m);
        if (k <= 0)
            throw EXError(QStringLiteral("Attenzione riferimenti alla registrazione mancanti "));
        TXCOM_Allegati conf;
        conf.InizializzaDati();
        conf.NomeFile = FileMess;
        conf.Classe = QLatin1String(kClasseFSMovimenti);
        conf.Chiave = QString::number(k);
        conf.Descrizione = Oggetto;
        conf.IdCategoria = XCOM_Parametri().IdCategoriaDaMail;
        crm->All_AggiungiFile_FS(conf);
        if (logica.Allegati)
            logica.Allegati->RicercaRecordAllegati();
    } else {
        if (!allegati || !allegati->Active())
            throw EXError(QStringLiteral("Allegati del movimento non disponibili"));
        const bool sfogliando = !InModifica(m);
        // The rows are written with the movement's save; a movement only browsed has no save
        // coming, so the row is written now.
        const bool protetta = allegati->ReadOnly();
        if (InModifica(allegati))
            allegati->Post();
        allegati->SetReadOnly(false);
        try {
            TXCOM_Allegati conf;
            conf.InizializzaDati();
            conf.TipoAllegato = 0;
            conf.NomeFile = FileMess;
            conf.Anno = AnnoDi(m, "Data");
            conf.IdContoTp = Testo(m, "IdContoTp");
            conf.IdConto = Testo(m, "IdConto");
            const QString nome = crm->All_PreparaFile(conf);
            if (nome.isEmpty())
                throw EXError(QStringLiteral("Errore in copia del messaggio negli allegati"));
            allegati->Append();
            try {
                CampiEditor::Campo(allegati, "KMovimenti")->SetAsVariant(QVariant::fromValue<qint64>(Chiave(m)));
                TField *descrizione = CampiEditor::Campo(allegati, "Descrizione");
                descrizione->SetAsString(descrizione->Size() > 0 ? Oggetto.left(descrizione->Size()) : Oggetto);
                CampiEditor::Campo(allegati, "DsAllegato")->SetAsString(nome);
                allegati->Post();
            } catch (...) {
                if (InModifica(allegati))
                    allegati->Cancel();
                throw;
            }
            if (sfogliando && logica.Allegati && !logica.Allegati->SalvataggioRecordAllegati())
                throw EXError(QStringLiteral("Errore in salvataggio tabella allegati"));
        } catch (...) {
            allegati->SetReadOnly(protetta);
            if (logica.Allegati)
                logica.Allegati->SettaBottoni();
            throw;
        }
        allegati->SetReadOnly(protetta);
        if (logica.Allegati)
            logica.Allegati->SettaBottoni();
    }
    // Only now is the message kept elsewhere.
    QFile::remove(FileMess);
}

void EmailDopoSalvataggio(TLogicaMovimentiAttivita &logica, int TipoOperazione, bool Chiuso, qint64 KMovimenti)
{
    if (XCOM_Parametri().FlEmailInterna != 0 || !DMIXCOM_InviaDocs())
        return;
    try {
        // The e-mails read the editor's current row: it must be the movement saved, never another.
        TXTable *m = logica.tMain;
        if (!m->Active() || m->IsEmpty() ||
            (Chiave(m) != KMovimenti && !m->Locate(QStringLiteral("KMovimenti"), KMovimenti, {})))
            throw EXError(QStringLiteral("Movimento registrato non visualizzato: email non inviata"));
        if (TipoOperazione == opInserimento) {
            if (Chiedi(QStringLiteral("Confermi invio email a \"Destinatari\" ?"), TTipoMessaggio::Conferma,
                       TRispostaUi::Si) == TRispostaUi::Si)
                EmailInternaMovimento(logica);
        } else if (TipoOperazione == opModifica && Chiuso && Intero(logica.tMain, "FlTipoDestChiusura") != 0) {
            if (Chiedi(QStringLiteral("Confermi invio email di chiusura interna ?"), TTipoMessaggio::Conferma,
                       TRispostaUi::Si) == TRispostaUi::Si)
                EmailChiusuraMovimento(logica);
        }
    } catch (const std::exception &e) {
        MostraAvviso(Messaggio(e));
    }
}

void InviaEmailAppuntamentoCRM(qint64 KMovimenti, int IdOperatore)
{
    TDMIXCOM_InviaDocs &invio = ModuloInvioEmail();
    TEmailFaxInfo info;
    invio.CreateEmailFaxInfo(info);
    info.FlTipoInvio = 0;
    info.Kmovimento = static_cast<int>(KMovimenti);
    info.IdOperatore = IdOperatore;
    invio.InviaEmail(info);
    invio.DestroyEmailFaxInfo(info);
}

// ---------------------------------------------------------------- the buttons

namespace
{

TXClientDataSet *RigheAllegati(TFWlraViewMovimentiAttivita *form)
{
    if (auto *c = dynamic_cast<TFFrameGestAllegati *>(form->FrameAllegati))
        return c->cdsAllegati();
    if (auto *fs = dynamic_cast<TFFrameGestAllegati_FS *>(form->FrameAllegati))
        return fs->cdsAllegati();
    return nullptr;
}

} // namespace

TPulsantiEmail CreaPulsantiEmail(TFWlraViewMovimentiAttivita *form)
{
    TPulsantiEmail p;
    if (!form->Logica)
        return p;
    const auto pulsante = [form](const char *nome, const QString &testo, int x, int larghezza) {
        auto *bt = new QPushButton(testo, form);
        bt->setObjectName(QLatin1String(nome));
        bt->setAutoDefault(false);
        bt->setGeometry(x, 646, larghezza, 25);
        return bt;
    };
    p.btGeneraEmail = pulsante("btGeneraEmail", QStringLiteral("Email Interna"), 250, 110);
    p.btGeneraIntChius = pulsante("btGeneraIntChius", QStringLiteral("Email Interna Chius."), 364, 140);
    p.btGeneraEmailCliente = pulsante("btGeneraEmailCliente", QStringLiteral("EMail Esterna"), 508, 110);
    // A movement not saved yet has nothing the sender could read.
    const auto aggiorna = [form, p] {
        TDataSet *m = form->Logica ? form->Logica->tMain : nullptr;
        const bool movimento = m && m->Active() && !m->IsEmpty() && m->State() != dsInsert;
        for (QPushButton *b : {p.btGeneraEmail, p.btGeneraIntChius, p.btGeneraEmailCliente})
            b->setEnabled(movimento);
    };
    aggiorna();
    TXDataSource *ds = form->DSMain;
    ds->OnStateChange = [precedente = ds->OnStateChange, aggiorna](TDataSource *s) {
        if (precedente)
            precedente(s);
        aggiorna();
    };
    ds->OnDataChange = [precedente = ds->OnDataChange, aggiorna](TDataSource *s, TField *campo) {
        if (precedente)
            precedente(s, campo);
        if (!campo)
            aggiorna();
    };
    QObject::connect(p.btGeneraEmail, &QPushButton::clicked, form,
                     [form] { ProteggiEvento([form] { EmailInternaMovimento(*form->Logica); }); });
    QObject::connect(p.btGeneraIntChius, &QPushButton::clicked, form,
                     [form] { ProteggiEvento([form] { EmailChiusuraMovimento(*form->Logica); }); });
    QObject::connect(p.btGeneraEmailCliente, &QPushButton::clicked, form, [form] {
        ProteggiEvento([form] { EmailClienteMovimento(*form->Logica, RigheAllegati(form)); });
    });
    return p;
}

void TFWlraViewMovimentiAttivita::InseriscoAllegatoDaMail(const QString &FileMess, const QString &Oggetto)
{
    if (!Logica)
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    ::InseriscoAllegatoDaMail(*Logica, RigheAllegati(this), FileMess, Oggetto);
}
