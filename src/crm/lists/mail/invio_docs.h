#pragma once
// The one module through which the CRM sends its e-mails: an activity's internal and closing
// e-mails, an e-mail to an account, each recipient of a mass sending. It completes the message
// from a send text or a template, fills the placeholders from the site's query over the activity
// ("Lirra/CampiCorpoEmail.cfg" of the customisation folder), makes an HTML template's pictures
// inline parts, and hands it to the sender the settings choose: Outlook's stand-in, SMTP, or SMTP
// with TLS required (TDMIXCOM_InviaDocsSSL). Both modules live from start-up to the program's end.

#include "crm/lists/mail/regole_invio.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>

class TDMIXCOM;
class TXDatabase;
class TXQuery;

class TDMIXCOM_InviaDocs : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIXCOM_InviaDocs(QObject *owner = nullptr);
    ~TDMIXCOM_InviaDocs() override;

    // The placeholders' query, to list its columns.
    TXQuery *QSel;
    // The placeholders' query of the last e-mail, opened on its movement.
    TXQuery *qMovInvio;
    // The users assigned to a movement.
    TXQuery *QUteInvio;

    // --- virtual operations, in the order a replacing module overrides them; each sender answers
    // whether the message left and tells its own failure.
    // Outlook's stand-in: sends by SMTP the Outlook way, or (FlSendDisplay 1) shows the message,
    // and sends it on "Invia".
    virtual bool InviaEmailOutlook(const TEmailFaxInfo &info);
    // Plain SMTP (STARTTLS when the server offers it).
    virtual bool InviaEmailSMTP(const TEmailFaxInfo &info);
    // Completes the caller's record by its kind (A, CCN, Oggetto, Corpo, FlFormatoCorpo) and sends
    // it through the sender the settings choose; a failure is told, then "Errori in Invio
    // effettuato". True when the message left.
    virtual bool InviaEmail(TEmailFaxInfo &info);
    // No fax is sent: the user is told so.
    virtual bool InviaFax(const TEmailFaxInfo &info);
    virtual void CreateEmailFaxInfo(TEmailFaxInfo &info);
    virtual void DestroyEmailFaxInfo(TEmailFaxInfo &info);

    // The record as it stands through Outlook's stand-in, whatever the settings.
    bool InviaEmailDiretta(const TEmailFaxInfo &info);
    // Loads EmailFaxConf for a CRM user: the CRM parameters, then the user's own configuration.
    // False when SMTP is chosen and its settings are incomplete, after a message when `avvisa`
    // (the login loads them quietly: the company's server may not be set yet).
    bool CaricaFaxEmailConf(int IdUtente, bool avvisa = true);
    // The placeholders of the query, sorted, into the caller's list; null (after a message) when
    // the query's file is missing. Errors of the query reach the caller.
    QStringList *CaricaElencoCampiVariabili(QStringList &lista, int Kmovimento);
    // The template file the user picks in "Lirra/modelli_email/"; empty when cancelled.
    QString RicercaModelliEmail();

    // The placeholders' query file of the customisation folder.
    static QString FileCampiVariabili();

    // The CRM module whose lookups and users' configuration are read (the process's by default).
    TDMIXCOM *ModuloCRM() const;
    void SetModuloCRM(TDMIXCOM *modulo) { FModuloCRM = modulo; }
    // The company connection: the one given, else the CRM module's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }

    // The certificate authorities' file the senders trust; empty: the system's store.
    QString FileCA;

protected:
    // Where every sender's message leaves; the tests' recording modules replace it.
    virtual EsitoPosta Trasmetti(const ServerPosta &server, const MessaggioPosta &messaggio);
    // The "Messaggio email" dialog of Outlook's stand-in: true on "Invia", with the user's changes.
    virtual bool ConfermaMessaggio(MessaggioPosta &messaggio);

private:
    QString SostituisciCampiVariabili(const QString &testo, const QString &nomi);
    void AggiungiUtente(int IdUtente, QString &destinatari, QString &nomi);
    void AggiungiUtentiMovimento(QString &destinatari, QString &nomi);
    void CompletaTesto(TEmailFaxInfo &info, const QString &idTesto, const QString &nomi);
    void CorpoDaFile(TEmailFaxInfo &info, const QString &file, const QString &nomi, bool sostituisci);
    bool ApriQueryCampi(TXQuery *q, int Kmovimento);
    void CollegaDataset();

    TDMIXCOM *FModuloCRM = nullptr;
    TXDatabase *FDatabase = nullptr;
    bool FAnnullato = false;  // the user closed the message without sending it
};

class TDMIXCOM_InviaDocsSSL : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIXCOM_InviaDocsSSL(QObject *owner = nullptr);
    ~TDMIXCOM_InviaDocsSSL() override;

    // SMTP with STARTTLS required (port 587 when none is set); a failure is told with its own text.
    virtual bool InviaEmailSMTP(const TEmailFaxInfo &info);

    QString FileCA;

protected:
    virtual EsitoPosta Trasmetti(const ServerPosta &server, const MessaggioPosta &messaggio);
};

// The process's modules; null before they are made and after they are freed.
TDMIXCOM_InviaDocs *DMIXCOM_InviaDocs();
TDMIXCOM_InviaDocsSSL *DMIXCOM_InviaDocsSSL();
