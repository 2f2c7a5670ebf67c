/*
 * Completes the CRM's e-mails and hands them to a mail sender. CaricaFaxEmailConf first fills the
 * shared EmailFaxConf(), which the senders read. InviaEmail then runs the site's query from
 * CampiCorpoEmail.cfg, picks recipients and text by FlTipoInvio, replaces the placeholders with
 * the query's columns and lets ScegliMittente choose the channel. The Outlook, SMTP and TLS
 * channels each build a server and a message and end in InviaPosta. The two modules register
 * themselves as global instances, through which the TLS sender is reached.
 */
#include "crm/lists/mail/invio_docs.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/dlg_messaggio_email.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>

namespace
{

// Neither pointer owns its module: the constructors set them and the destructors clear them, so
// the accessors below return null while no module is registered.
TDMIXCOM_InviaDocs *GInviaDocs = nullptr;
TDMIXCOM_InviaDocsSSL *GInviaDocsSSL = nullptr;

const QString kNessunFileCampi = QStringLiteral("Nessun file CampiCorpoEmail.cfg trovato !");

// A missing dataset and a missing column both read as empty text, so callers cannot tell them from
// an empty value.
QString Testo(TDataSet *ds, const QString &campo)
{
    TField *f = ds ? ds->FindField(campo) : nullptr;
    return f ? f->AsString() : QString();
}

// Missing dataset, missing column and null all read as 0, so 0 is the default of every flag read
// through here.
int Intero(TDataSet *ds, const QString &campo)
{
    TField *f = ds ? ds->FindField(campo) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A column the site's query must give for the activities' e-mails.
TField *CampoRichiesto(TXQuery *q, const char *nome)
{
    TField *f = q->FindField(QLatin1String(nome));
    // Raising here names the missing column to whoever maintains the file; InviaEmail catches it,
    // shows it and sends nothing.
    if (!f)
        throw EXError(QStringLiteral("La query del file CampiCorpoEmail.cfg non restituisce la colonna ") +
                      QLatin1String(nome));
    return f;
}

} // namespace

TDMIXCOM_InviaDocs *DMIXCOM_InviaDocs() { return GInviaDocs; }
TDMIXCOM_InviaDocsSSL *DMIXCOM_InviaDocsSSL() { return GInviaDocsSSL; }

TDMIXCOM_InviaDocs::TDMIXCOM_InviaDocs(QObject *owner) : TXDataModule(owner)
{
    setObjectName(QStringLiteral("DMIXCOM_InviaDocs"));
    QSel = new TXQuery(this);
    QSel->setObjectName(QStringLiteral("QSel"));
    qMovInvio = new TXQuery(this);
    qMovInvio->setObjectName(QStringLiteral("qMovInvio"));
    QUteInvio = new TXQuery(this);
    QUteInvio->setObjectName(QStringLiteral("QUteInvio"));
    // This statement is fixed, while QSel and qMovInvio take theirs from the site's file each time
    // ApriQueryCampi opens them.
    QUteInvio->SetSQL(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM xcom_MovimentiD"),
                                  QStringLiteral("WHERE KMovimenti = :KMovimenti AND FlTipo = 0")});
    for (TXQuery *q : {QSel, qMovInvio, QUteInvio})
        q->UsaDizionario = false;
    // The first instance stays the registered one; a second module works on its own and its
    // destruction leaves the pointer alone.
    if (!GInviaDocs)
        GInviaDocs = this;
}

TDMIXCOM_InviaDocs::~TDMIXCOM_InviaDocs()
{
    if (GInviaDocs == this)
        GInviaDocs = nullptr;
}

// A module set on this object wins over the global one; the result can still be null, so callers
// test it.
TDMIXCOM *TDMIXCOM_InviaDocs::ModuloCRM() const { return FModuloCRM ? FModuloCRM : DMIXCOM(); }

TXDatabase *TDMIXCOM_InviaDocs::Database() const
{
    if (FDatabase)
        return FDatabase;
    return ModuloCRM() ? ModuloCRM()->Database() : nullptr;
}

void TDMIXCOM_InviaDocs::CollegaDataset()
{
    TXDatabase *db = Database();
    if (!db)
        throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // Only queries bound to another connection are closed and moved, so calling this again on the
    // same connection leaves open results untouched.
    for (TXQuery *q : {QSel, qMovInvio, QUteInvio})
        if (q->Database() != db) {
            q->Close();
            q->SetDatabase(db);
        }
    // The CRM module is aligned too, because a send also reads its lookups and its user
    // configurations.
    if (TDMIXCOM *crm = ModuloCRM())
        crm->CollegaDataset();
}

QString TDMIXCOM_InviaDocs::FileCampiVariabili()
{
    return CartellaCustomCRM() + QStringLiteral("Lirra/CampiCorpoEmail.cfg");
}

// ---------------------------------------------------------------- the message's record

void TDMIXCOM_InviaDocs::CreateEmailFaxInfo(TEmailFaxInfo &info)
{
    info.Allegati.clear();
    info.Oggetto.clear();
    info.Corpo.clear();
    info.A.clear();
    info.CC.clear();
    info.CCN.clear();
    // -1 stands for no movement, and as a type it matches no case in InviaEmail: a record whose
    // FlTipoInvio was not filled in ends up without recipients.
    info.Kmovimento = -1;
    info.FlTipoInvio = -1;
    info.IdOperatore = UtenteCorrente().Codice;
    info.FlSendDisplay = 0;
    info.FlEmailClienteDir = 0;
    info.FlFormatoCorpo = 0;
    info.FlSmtpSSL = 0;
}

void TDMIXCOM_InviaDocs::DestroyEmailFaxInfo(TEmailFaxInfo &info) { info.Allegati.clear(); }

// ---------------------------------------------------------------- the settings

namespace
{

// The port of a user with a server of their own, as the user wrote it: the configuration's record
// fills an empty one with the dictionary's 25, which would send to a port nobody chose; an empty
// one is 0, which the settings' check then refuses.
int PortaSMTPPropria(TDMIXCOM *crm, int IdUtente, int letta)
{
    // The raw Parametri text is read again because the record in letta no longer shows whether the
    // port was written. With an empty PortaSMTP line a letta of 25 becomes 0; with 587 written,
    // letta is returned as it is.
    TXDatabase *db = crm->Database();
    if (!db)
        return letta;
    try {
        const QVariant parametri = db->ValoreSQL(
            QStringLiteral("SELECT Parametri FROM xcom_Utenti WHERE IdOperatore = '") + QString::number(IdUtente) +
            QStringLiteral("'"));
        TStringList righe;
        righe.SetText(parametri.toString());
        return righe.Values(QStringLiteral("PortaSMTP")).trimmed().isEmpty() ? 0 : letta;
    } catch (const std::exception &) {
        // If this second read fails, the port already loaded is kept and the rest of the settings
        // still load.
        return letta;
    }
}

} // namespace

// Settings are layered: the general parameters, then the user's own server, then the personal
// values that are not empty. False comes back only when a user's configuration was found and
// ConfEmailCompleta refuses the result; avvisa decides just whether the user is told. Without a
// user configuration the general parameters are accepted unchecked.
bool TDMIXCOM_InviaDocs::CaricaFaxEmailConf(int IdUtente, bool avvisa)
{
    const TXCOM_Parametri &p = XCOM_Parametri();
    TEmailFaxConf c;
    // Every load starts from no channel: a user without configuration never inherits the
    // previous user's.
    c.HostSMTP = p.HostSMTP;
    c.PortaSMTP = p.PortaSMTP;
    c.UserIdSMTP = p.UserIdSMTP;
    c.PasswordSMTP = p.PasswordSMTP;
    c.UserDescrSMTP = p.UserDescrSMTP;
    c.IndirizzoEmail = p.IndirizzoEmail;
    c.IndirizzoEmailCCN = p.IndirizzoEmailCCN;
    c.FlConfermaLettura = p.FlConfermaLettura == 1;
    // Stored already here, so that the early return below leaves the general parameters in force
    // and not the previous user's.
    EmailFaxConf() = c;

    TDMIXCOM *crm = ModuloCRM();
    TXMemTable *conf = crm ? crm->lkConfUtenti() : nullptr;
    if (!conf || !crm->LeggiConfigUtente(IdUtente, conf))
        return true;
    // With FlSmtpBase at 0 the four server values are replaced together, even by empty ones: a
    // user's host is never paired with the general account's password.
    if (Intero(conf, QStringLiteral("FlSmtpBase")) == 0) {
        c.HostSMTP = Testo(conf, QStringLiteral("HostSMTP"));
        c.PortaSMTP = PortaSMTPPropria(crm, IdUtente, Intero(conf, QStringLiteral("PortaSMTP")));
        c.UserIdSMTP = Testo(conf, QStringLiteral("UserIdSMTP"));
        c.PasswordSMTP = Testo(conf, QStringLiteral("PasswordSMTP"));
    }
    // From here on an empty personal value keeps the general one, unlike the server values above.
    if (const QString nome = Testo(conf, QStringLiteral("UserDescrSMTP")); !nome.isEmpty())
        c.UserDescrSMTP = nome;
    c.FlSmtpSSL = Intero(conf, QStringLiteral("FlSmtpSSL"));
    c.FlTipoMailInterna = Intero(conf, QStringLiteral("FlTipoMailInterna"));
    c.FlTipoMailMassiva = Intero(conf, QStringLiteral("FlTipoMailMassiva"));
    if (const QString a = Testo(conf, QStringLiteral("IndirizzoEmail")); !a.isEmpty())
        c.IndirizzoEmail = a;
    if (const QString ccn = Testo(conf, QStringLiteral("IndirizzoEmailCCN")); !ccn.isEmpty())
        c.IndirizzoEmailCCN = ccn;
    // The user can switch the read receipt on but not off: a general setting of 1 stays whatever
    // the user's flag says.
    if (Intero(conf, QStringLiteral("FlConfermaLettura")) != 0)
        c.FlConfermaLettura = true;
    // Stored before the check, so after a false return EmailFaxConf() holds the incomplete
    // settings; the caller has to heed the result before sending.
    EmailFaxConf() = c;
    if (!ConfEmailCompleta(c)) {
        if (avvisa)
            MostraInformazione(QStringLiteral("Attenzione parametri per invio SMTP non impostati correttamente !"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- placeholders and templates

bool TDMIXCOM_InviaDocs::ApriQueryCampi(TXQuery *q, int Kmovimento)
{
    // False means that the file is missing and the user has been told; an unreadable file, or no
    // connection, raises instead. The file is read at each opening, so an edited query counts from
    // the next call.
    const QString file = FileCampiVariabili();
    QStringList righe;
    if (!QFileInfo(file).isFile()) {
        MostraInformazione(kNessunFileCampi);
        return false;
    }
    if (!LeggiRigheFile(file, righe))
        throw EXError(QStringLiteral("Impossibile leggere il file ") + file);
    CollegaDataset();
    q->Close();
    q->SetSQL(righe);
    // The parameter is optional: a query written without :Chiave is opened as it stands.
    if (TParam *chiave = q->ParamByName(QStringLiteral("Chiave")))
        chiave->SetAsInteger(Kmovimento);
    q->Open();
    return true;
}

QStringList *TDMIXCOM_InviaDocs::CaricaElencoCampiVariabili(QStringList &lista, int Kmovimento)
{
    // Closes QSel on every way out, the early return and exceptions included.
    struct Chiudi {
        TXQuery *q;
        ~Chiudi() { q->Close(); }
    } chiudi{QSel};
    if (!ApriQueryCampi(QSel, Kmovimento))
        return nullptr;
    // Emptied only once the query is open, so a failure leaves the caller's list as it was. Only
    // column names are read, so the movement need not exist: a column DsOperatore gives
    // [DSOPERATORE].
    lista.clear();
    for (TField *f : QSel->Fields())
        lista.append(QLatin1Char('[') + f->FieldName().toUpper() + QLatin1Char(']'));
    std::sort(lista.begin(), lista.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return &lista;
}

// Works on the row InviaEmail has opened in qMovInvio. Without a row the known placeholders become
// empty text and do not stay visible in the message; [DSOPERATORE] takes nomi, the recipients'
// names, and not the column's own value.
QString TDMIXCOM_InviaDocs::SostituisciCampiVariabili(const QString &testo, const QString &nomi)
{
    QList<std::pair<QString, QString>> coppie;
    const bool riga = qMovInvio->Active() && !qMovInvio->IsEmpty();
    for (TField *f : qMovInvio->Fields()) {
        const QString segnaposto = QLatin1Char('[') + f->FieldName().toUpper() + QLatin1Char(']');
        if (segnaposto == QLatin1String("[DSOPERATORE]"))
            coppie.append({segnaposto, nomi});
        else
            coppie.append({segnaposto, riga ? f->AsString() : QString()});
    }
    return SostituisciSegnaposti(testo, coppie);
}

QString TDMIXCOM_InviaDocs::RicercaModelliEmail()
{
    try {
        return Ui().ChiediFileApertura(QString(),
                                       QStringLiteral("(text/html) (*.txt *.html);;(solo testo) (*.txt);;"
                                                      "(solo html) (*.html)"),
                                       CartellaCustomCRM() + QStringLiteral("Lirra/modelli_email/"));
    } catch (const std::exception &e) {
        // A failure of the dialog is shown and ends as an empty path.
        MostraInformazione(TestoEccezione(e));
        return {};
    }
}

// ---------------------------------------------------------------- completing the message

void TDMIXCOM_InviaDocs::AggiungiUtente(int IdUtente, QString &destinatari, QString &nomi)
{
    TDMIXCOM *crm = ModuloCRM();
    TXMemTable *conf = crm ? crm->lkConfUtenti() : nullptr;
    if (!conf || !crm->LeggiConfigUtente(IdUtente, conf))
        return;
    const QString indirizzo = Testo(conf, QStringLiteral("IndirizzoEmail"));
    // A user without an address is left out of both strings, so the names in the text match the
    // people who receive the message.
    if (indirizzo.isEmpty())
        return;
    destinatari += indirizzo + QLatin1Char(';');
    nomi += Testo(conf, QStringLiteral("DsOperatore")) + QStringLiteral(" / ");
}

void TDMIXCOM_InviaDocs::AggiungiUtentiMovimento(QString &destinatari, QString &nomi)
{
    struct Chiudi {
        TXQuery *q;
        ~Chiudi() { q->Close(); }
    } chiudi{QUteInvio};
    QUteInvio->Close();
    // With no row in qMovInvio the key is -1, and the KMovimenti column is not asked for.
    QUteInvio->ParamByName(QStringLiteral("KMovimenti"))
        ->SetAsInteger(qMovInvio->IsEmpty() ? -1 : CampoRichiesto(qMovInvio, "KMovimenti")->AsInteger());
    QUteInvio->Open();
    QList<int> utenti;
    for (QUteInvio->First(); !QUteInvio->Eof(); QUteInvio->Next())
        utenti.append(Intero(QUteInvio, QStringLiteral("IdOperatore")));
    // Read first: a user's configuration is read on the same connection.
    QUteInvio->Close();
    for (int u : utenti)
        AggiungiUtente(u, destinatari, nomi);
}

// Overwrites info.Corpo with the file's text. An HTML file also sets FlFormatoCorpo to 1; another
// file leaves the format the caller chose. An unreadable file raises before info is touched.
void TDMIXCOM_InviaDocs::CorpoDaFile(TEmailFaxInfo &info, const QString &file, const QString &nomi, bool sostituisci)
{
    QStringList righe;
    if (!LeggiRigheFile(file, righe))
        throw EXError(QStringLiteral("Impossibile leggere il file ") + file);
    if (FileHTML(file)) {
        PreparaImmaginiHTML(file, righe);
        info.FlFormatoCorpo = 1;
        // The pictures travel from the template's folder unless the caller named another.
        if (info.DirectoryFile.isEmpty())
            info.DirectoryFile = QFileInfo(file).absolutePath() + QLatin1Char('/');
    }
    const QString testo = righe.join(QLatin1Char('\n'));
    // InviaEmail passes false for a mass mailing because it replaces the placeholders itself
    // afterwards, and only when there is a movement.
    info.Corpo = sostituisci ? SostituisciCampiVariabili(testo, nomi) : testo;
}

// For the body, an existing external document wins even over a body already in info; then comes
// the caller's body, then the stored Corpo. The subject is the caller's if not empty, otherwise
// the stored one. Texts supplied by the caller are kept without replacing placeholders.
void TDMIXCOM_InviaDocs::CompletaTesto(TEmailFaxInfo &info, const QString &idTesto, const QString &nomi)
{
    QString oggetto;
    QString corpo;
    QString documento;
    TXlkTable *testi = ModuloCRM() ? ModuloCRM()->Lookup(QStringLiteral("lkTestiInvio")) : nullptr;
    if (testi)
        testi->Close();  // a text just changed in its form is read as it stands now
    if (testi && !idTesto.isEmpty() && testi->Locate(QStringLiteral("IdTesto"), idTesto, {})) {
        oggetto = Testo(testi, QStringLiteral("Oggetto"));
        corpo = Testo(testi, QStringLiteral("Corpo"));
        documento = Testo(testi, QStringLiteral("DocEsterno"));
    }
    // A document path that leads to no file is passed over silently, and the stored Corpo serves
    // instead.
    if (!documento.isEmpty() && QFileInfo(documento).isFile())
        CorpoDaFile(info, documento, nomi, true);
    if (info.Corpo.isEmpty())
        info.Corpo = SostituisciCampiVariabili(corpo, nomi);
    if (info.Oggetto.isEmpty())
        info.Oggetto = SostituisciCampiVariabili(oggetto, nomi);
}

// ---------------------------------------------------------------- sending

bool TDMIXCOM_InviaDocs::InviaEmail(TEmailFaxInfo &info)
{
    // Reset at each send, otherwise an earlier cancellation would suppress the error message at
    // the end.
    FAnnullato = false;
    bool inviato = false;
    try {
        // Returns directly because the missing file has already been reported. qMovInvio has to be
        // open before any text is completed, since the placeholders and the key columns come from
        // it.
        if (!ApriQueryCampi(qMovInvio, info.Kmovimento))
            return false;
        TDMIXCOM *crm = ModuloCRM();
        TXlkTable *movimenti = crm ? crm->Lookup(QStringLiteral("lkMovimenti")) : nullptr;
        if (movimenti)
            movimenti->Close();  // the movement as its save has just left it
        const bool movimento = movimenti && movimenti->Locate(QStringLiteral("KMovimenti"), info.Kmovimento, {});
        QString destinatari;
        QString ccn;
        QString nomi;
        // Evaluated when called, after the users were added. It cuts the last " / ": "A / B / "
        // becomes "A / B", and with no names the length 0 - 3 is raised to 0.
        const auto valoreNomi = [&nomi] { return nomi.left(std::max<qsizetype>(0, nomi.size() - 3)); };
        switch (info.FlTipoInvio) {
        case 0:
            // Starts as plain text; CorpoDaFile turns it to HTML if the text's external document
            // is an HTML file.
            info.FlFormatoCorpo = 0;
            AggiungiUtentiMovimento(destinatari, nomi);
            CompletaTesto(info, qMovInvio->IsEmpty() ? QString() : CampoRichiesto(qMovInvio, "IdTesto")->AsString(),
                          valoreNomi());
            break;
        case 2: {
            info.FlFormatoCorpo = 0;
            // Who hears of the closing: 1 the operator in the query's row, 2 the movement's users,
            // 3 and 4 both, the operator first. With 3, an operator who is also among the
            // movement's users is added twice here. Any other value, or a movement not found, adds
            // nobody.
            const int d = movimento ? Intero(movimenti, QStringLiteral("FlTipoDestChiusura")) : 0;
            if ((d == 1 || d == 3 || d == 4) && !qMovInvio->IsEmpty())
                AggiungiUtente(CampoRichiesto(qMovInvio, "IdOperatore")->AsInteger(), destinatari, nomi);
            if (d == 2 || d == 3 || d == 4)
                AggiungiUtentiMovimento(destinatari, nomi);
            CompletaTesto(info, movimento ? Testo(movimenti, QStringLiteral("IdTestoChiusura")) : QString(),
                          valoreNomi());
            break;
        }
        case 1: {
            // In a mass mailing the address in the list's current row comes first; info.A is only
            // the fallback when that is empty.
            destinatari = Testo(info.TLis, QStringLiteral("Email"));
            if (destinatari.isEmpty())
                destinatari = info.A;
            TXMemTable *conf = crm ? crm->lkConfUtenti() : nullptr;
            // The blind copy is taken from the configuration of the operator in info; the other
            // types send with an empty CCN.
            if (conf && crm->LeggiConfigUtente(info.IdOperatore, conf))
                if (const QString c = Testo(conf, QStringLiteral("IndirizzoEmailCCN")); !c.isEmpty())
                    ccn = c + QLatin1Char(';');
            if (!info.FileEsterno.isEmpty())
                CorpoDaFile(info, info.FileEsterno, QString(), false);
            // Without a movement the query has no key to look for, so subject and body go out
            // exactly as written, brackets included.
            if (info.Kmovimento > 0) {
                info.Oggetto = SostituisciCampiVariabili(info.Oggetto, QString());
                info.Corpo = SostituisciCampiVariabili(info.Corpo, QString());
            }
            break;
        }
        default:
            // Nothing to complete: the sender refuses a message without recipients.
            break;
        }
        // Whatever the caller had put in A and CCN is replaced here; only type 1 has carried A
        // over beforehand.
        info.A = destinatari;
        info.CCN = ccn;

        switch (ScegliMittente(info.FlTipoInvio, EmailFaxConf())) {
        case TMittenteEmail::Outlook:
            inviato = InviaEmailOutlook(info);
            break;
        case TMittenteEmail::SMTPConTLS:
            if (TDMIXCOM_InviaDocsSSL *tls = DMIXCOM_InviaDocsSSL()) {
                inviato = tls->InviaEmailSMTP(info);
            } else {
                MostraInformazione(QStringLiteral("Invio SMTP con TLS non disponibile"));
            }
            break;
        case TMittenteEmail::SMTP:
            inviato = InviaEmailSMTP(info);
            break;
        }
    } catch (const std::exception &e) {
        // A failing query or an unreadable body: the caller learns that nothing left.
        MostraErrore(TestoEccezione(e));
    }
    // Follows the sender's own message, or the exception's, as a general notice. A message the
    // user cancelled is no error and stays silent.
    if (!inviato && !FAnnullato)
        MostraInformazione(QStringLiteral("Errori in Invio effettuato"));
    return inviato;
}

// Skips all completion: recipients, subject and body must already be final in info. False covers
// both a refusal and a cancellation, and FAnnullato tells them apart.
bool TDMIXCOM_InviaDocs::InviaEmailDiretta(const TEmailFaxInfo &info)
{
    FAnnullato = false;
    return InviaEmailOutlook(info);
}

bool TDMIXCOM_InviaDocs::InviaFax(const TEmailFaxInfo &)
{
    MostraInformazione(QStringLiteral("invio fax diretti "));
    return false;
}

bool TDMIXCOM_InviaDocs::InviaEmailOutlook(const TEmailFaxInfo &info)
{
    const TEmailFaxConf &conf = EmailFaxConf();
    // The message is a separate object, so what the user changes in the confirmation does not flow
    // back into info.
    MessaggioPosta m = MessaggioOutlook(info, conf);
    if (m.a.isEmpty()) {
        MostraInformazione(QStringLiteral("Deve essere definito almeno un indirizzo \"A:\""));
        return false;
    }
    // One missing attachment stops the whole message, before the confirmation is opened or the
    // server contacted.
    for (const QString &percorso : info.Allegati)
        if (!QFileInfo(percorso).isFile()) {
            MostraInformazione(QStringLiteral("Allegato ") + percorso + QStringLiteral(" non trovato!"));
            return false;
        }
    if (info.FlSendDisplay == 1) {
        if (!ConfermaMessaggio(m)) {
            FAnnullato = true;
            return false;
        }
        // Checked again because the confirmation receives the message by reference and the user
        // may have emptied the recipients.
        if (m.a.isEmpty()) {
            MostraInformazione(QStringLiteral("Deve essere definito almeno un indirizzo \"A:\""));
            return false;
        }
    }
    // Encryption follows the user's FlSmtpSSL here, while InviaEmailSMTP below passes a fixed
    // false and the TLS module a fixed true.
    const EsitoPosta esito = Trasmetti(ServerEmail(conf, conf.FlSmtpSSL == 1), m);
    // Here the message leaves through the SMTP server too: its refusal is told as an SMTP error.
    if (!esito.inviato)
        MostraAvviso(QStringLiteral("Errore in invio messaggio: ") + esito.errore);
    return esito.inviato;
}

bool TDMIXCOM_InviaDocs::InviaEmailSMTP(const TEmailFaxInfo &info)
{
    const EsitoPosta esito = Trasmetti(ServerEmail(EmailFaxConf(), false), MessaggioSMTP(info, EmailFaxConf()));
    if (!esito.inviato)
        MostraAvviso(QStringLiteral("Errore in invio messaggio: ") + esito.errore);
    return esito.inviato;
}

EsitoPosta TDMIXCOM_InviaDocs::Trasmetti(const ServerPosta &server, const MessaggioPosta &messaggio)
{
    // The server is copied because it arrives const and still needs this module's FileCA, which
    // therefore has to be set before sending.
    ServerPosta s = server;
    s.fileCA = FileCA;
    return InviaPosta(s, messaggio);
}

bool TDMIXCOM_InviaDocs::ConfermaMessaggio(MessaggioPosta &messaggio)
{
    // The active window becomes the dialog's parent; Qt gives null when the application has none.
    return ConfermaMessaggioEmail(messaggio, QApplication::activeWindow());
}

// ---------------------------------------------------------------- the TLS sender

TDMIXCOM_InviaDocsSSL::TDMIXCOM_InviaDocsSSL(QObject *owner) : TXDataModule(owner)
{
    setObjectName(QStringLiteral("DMIXCOM_InviaDocsSSL"));
    // Registered separately from the main module: while no instance exists, InviaEmail reports TLS
    // as unavailable and does not fall back to the unencrypted sender.
    if (!GInviaDocsSSL)
        GInviaDocsSSL = this;
}

TDMIXCOM_InviaDocsSSL::~TDMIXCOM_InviaDocsSSL()
{
    if (GInviaDocsSSL == this)
        GInviaDocsSSL = nullptr;
}

// Reads the same EmailFaxConf() as the other senders, so the settings loaded for the user hold
// here too. Its result becomes that of InviaEmail, which adds the general notice on failure.
bool TDMIXCOM_InviaDocsSSL::InviaEmailSMTP(const TEmailFaxInfo &info)
{
    const EsitoPosta esito = Trasmetti(ServerEmail(EmailFaxConf(), true), MessaggioSMTP(info, EmailFaxConf()));
    if (!esito.inviato)
        MostraInformazione(esito.errore);
    return esito.inviato;
}

EsitoPosta TDMIXCOM_InviaDocsSSL::Trasmetti(const ServerPosta &server, const MessaggioPosta &messaggio)
{
    // This module has its own FileCA, so setting it on the main module does not affect TLS sends
    // made from here.
    ServerPosta s = server;
    s.fileCA = FileCA;
    return InviaPosta(s, messaggio);
}
