#pragma once
// The senders of one e-mail message each: the message (subject, text, attachments), its recipient
// lists and read receipt, and the way it leaves: the desktop's mail program (`xdg-email`), or an
// SMTP server (also for the Outlook kind, which has no counterpart here). A sender lives for one
// message: created, filled, sent, freed.

#include "platform/tipi_email.h"

#include <QString>
#include <QStringList>
#include <memory>

// A list of texts of a message (recipients, attachments). Every operation refuses a list that is
// not there ("Interfaccia IXStringList non assegnata").
class TXStringListCaller {
public:
    explicit TXStringListCaller(QStringList *lista = nullptr) : FLista(lista) {}
    void Add(const QString &testo);
    // The text cut at every separator; each part trimmed and added when not empty.
    void AddStrings(const QString &testo, QChar separatore);
    void Clear();
    int Count() const;
    QString Items(int indice) const;

private:
    QStringList &Lista() const;
    QStringList *FLista;
};

// The SMTP settings of a sender.
struct TXConfigSmtp {
    QString Host;
    int Port = 25;
    QString UserId;
    QString Password;
    QString NomeMittente;
    QString EMailMittente;
    TXMessageSmtpTipoSicurezza TipoSicurezza = tsNessuna;
    QString FileCA; // empty: the system's certificate store
};

class TXMessageSmtpConfigCaller {
public:
    explicit TXMessageSmtpConfigCaller(TXConfigSmtp *config = nullptr) : FConfig(config) {}
    QString Host() const { return Config().Host; }
    void SetHost(const QString &v) { Config().Host = v; }
    int Port() const { return Config().Port; }
    void SetPort(int v) { Config().Port = v; }
    QString UserId() const { return Config().UserId; }
    void SetUserId(const QString &v) { Config().UserId = v; }
    QString Password() const { return Config().Password; }
    void SetPassword(const QString &v) { Config().Password = v; }
    QString NomeMittente() const { return Config().NomeMittente; }
    void SetNomeMittente(const QString &v) { Config().NomeMittente = v; }
    QString EMailMittente() const { return Config().EMailMittente; }
    void SetEMailMittente(const QString &v) { Config().EMailMittente = v; }
    TXMessageSmtpTipoSicurezza TipoSicurezza() const { return Config().TipoSicurezza; }
    void SetTipoSicurezza(TXMessageSmtpTipoSicurezza v) { Config().TipoSicurezza = v; }
    QString FileCA() const { return Config().FileCA; }
    void SetFileCA(const QString &v) { Config().FileCA = v; }
    // Back to the defaults: no server, port 25, no login, no security.
    void Clear() { Config() = TXConfigSmtp(); }

private:
    TXConfigSmtp &Config() const;
    TXConfigSmtp *FConfig;
};

// What a message holds, whichever way it leaves.
struct TXMessaggioEmail {
    QString Oggetto;
    QString Messaggio;
    QStringList Allegati; // a path, or a path + "|" + the name the recipient sees
    QStringList A, CC, CCN;
    bool ConfermaLettura = false;
    QString UltimoErrore;
};

class TXCustomMessageSender {
public:
    virtual ~TXCustomMessageSender() = default;
    TXCustomMessageSender(const TXCustomMessageSender &) = delete;
    TXCustomMessageSender &operator=(const TXCustomMessageSender &) = delete;

    QString Oggetto() const { return Messaggio_().Oggetto; }
    void SetOggetto(const QString &v) { Messaggio_().Oggetto = v; }
    QString Messaggio() const { return Messaggio_().Messaggio; }
    void SetMessaggio(const QString &v) { Messaggio_().Messaggio = v; }
    // Why the last sending failed, for the user; never the password.
    QString LastError() const { return Messaggio_().UltimoErrore; }
    // Empties subject, text, attachments and recipients.
    void Clear();
    // Sends the message; false when it did not leave (see LastError).
    virtual bool Send() = 0;
    TXStringListCaller &Allegati() { return FAllegati; }

protected:
    explicit TXCustomMessageSender(std::shared_ptr<TXMessaggioEmail> messaggio);
    TXMessaggioEmail &Messaggio_() const;
    std::shared_ptr<TXMessaggioEmail> FMessaggio;

private:
    TXStringListCaller FAllegati;
};

class TXCustomMessageEmailSender : public TXCustomMessageSender {
public:
    TXStringListCaller &A() { return FA; }
    TXStringListCaller &CC() { return FCC; }
    TXStringListCaller &CCN() { return FCCN; }
    bool ConfermaLettura() const { return Messaggio_().ConfermaLettura; }
    void SetConfermaLettura(bool v) { Messaggio_().ConfermaLettura = v; }

protected:
    explicit TXCustomMessageEmailSender(std::shared_ptr<TXMessaggioEmail> messaggio);

private:
    TXStringListCaller FA, FCC, FCCN;
};

// Through an SMTP server, with the settings of `Configurazione`.
class TXMessageEmailSmtpSender : public TXCustomMessageEmailSender {
public:
    TXMessageEmailSmtpSender();
    TXMessageSmtpConfigCaller &Configurazione() { return FConfigurazione; }
    bool Send() override;

protected:
    TXConfigSmtp FConfig;

private:
    TXMessageSmtpConfigCaller FConfigurazione;
};

// The Outlook kind: sent by SMTP with the settings' server, as nothing drives Outlook here.
class TXMessageEmailOleSender : public TXMessageEmailSmtpSender {
public:
    bool SendFromInterface() { return Send(); }
};

// The desktop's mail program, through `xdg-email`: it opens a new message filled in for the user
// to send. True when the program took the message (exit status 0). No read receipt there.
class TXMessageEmailMapiSender : public TXCustomMessageEmailSender {
public:
    TXMessageEmailMapiSender();
    bool SendFromInterface();
    bool Send() override { return SendFromInterface(); }

    // The arguments handed to `xdg-email`, or an error text for a recipient it must not get.
    static QStringList ArgomentiXdgEmail(const TXMessaggioEmail &m, QString &errore);
    static constexpr int kTimeoutMs = 60000;
};
