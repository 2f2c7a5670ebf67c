#pragma once
// A small SMTP server for the tests of the e-mail sender. It listens on a free loopback port in a
// thread of its own (the client blocks while it sends), speaks ESMTP with STARTTLS (the committed
// test certificate of "localhost" and 127.0.0.1, signed by the test CA) and AUTH PLAIN and LOGIN,
// refuses what it is told to, and records every connection, command and message that arrives.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QThread;

class TServerSmtpFinto
{
  public:
    struct TConfigurazione {
        bool StartTls = false; // offers STARTTLS
        bool TlsImplicito = false; // TLS from the first byte ("smtps"): the greeting comes encrypted
        bool Auth = false;     // offers AUTH with the mechanisms below
        QByteArray Meccanismi = "PLAIN LOGIN";
        bool AuthObbligatoria = false;    // MAIL refused before a login
        QString Utente, Password;         // the one login accepted
        QStringList DestinatariRifiutati; // RCPT TO refused with 550 (without regard to case)
        bool RifiutaMittente = false;     // MAIL FROM refused with 553
        bool RifiutaDati = false;         // the message refused with 554 after its data
        bool Muto = false;                // accepts connections and never greets
        bool RipeteCredenziali = false;   // a refused login's reply repeats the user and password
    };

    struct TMessaggio {
        int Connessione = 0;           // 1 for the first connection accepted, and so on
        bool Tls = false;              // the message arrived over TLS
        QString Utente;                // the login of the connection, empty without
        QByteArray Mittente;           // MAIL FROM, without the angle brackets
        QList<QByteArray> Destinatari; // every accepted RCPT TO, in order
        QByteArray Dati;               // the data as written, dot-stuffing undone, without the final "."
    };

    TServerSmtpFinto();
    explicit TServerSmtpFinto(const TConfigurazione &configurazione);
    ~TServerSmtpFinto();
    TServerSmtpFinto(const TServerSmtpFinto &) = delete;
    TServerSmtpFinto &operator=(const TServerSmtpFinto &) = delete;

    quint16 Porta() const;
    QList<TMessaggio> Messaggi() const;
    int Connessioni() const;       // accepted so far
    int ConnessioniChiuse() const; // ended by the client or by QUIT
    // Every command line received, "AUTH" lines and login answers reduced to their verb.
    QStringList Comandi() const;
    // Forgets the messages and commands recorded so far (long runs).
    void Dimentica();

    // The test CA that signed the server's certificate, and one that did not.
    static QString FileCA();
    static QString FileCAEstranea();

    struct TStato;
    class TMotore;

  private:
    std::shared_ptr<TStato> FStato;
    QThread *FThread = nullptr;
    TMotore *FMotore = nullptr;
};
