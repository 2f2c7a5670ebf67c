#pragma once
// One e-mail message sent by SMTP: the MIME writer and the SMTP client every sender of the program
// goes through (the CRM's e-mails, the reports' mailings). One connection per message, always closed.

#include <QList>
#include <QString>
#include <QStringList>

// A file travelling with the message. With a content id it is an inline part of the HTML body
// ("cid:" + id), else an attachment named by its file name only.
struct AllegatoPosta {
    QString percorso;  // the file on disk
    QString contentId; // empty: an ordinary attachment
    QString tipoMime;  // empty: guessed from the name
};

struct MessaggioPosta {
    QString mittente;             // address only
    QString nomeMittente;         // may be empty
    QStringList a;                // To
    QStringList cc;               // Cc
    QStringList ccn;              // blind copies: envelope only, never a header
    QString rispondiA;            // Reply-To, may be empty
    bool confermaLettura = false; // "Disposition-Notification-To" the sender
    QString oggetto;
    QString testo; // plain body (used when html is empty)
    QString html;  // HTML body; when set the plain one is left out
    QList<AllegatoPosta> allegati;
    // The name the recipient sees of allegati[i] (it also gives the type); missing or empty: the
    // file's own name.
    QStringList nomiAllegati;
};

struct ServerPosta {
    enum class Sicurezza {
        StartTlsSeOfferto, // STARTTLS when the server offers it, else in clear
        StartTlsRichiesto, // refused unless STARTTLS succeeds
        TlsImplicito,      // TLS from the first byte ("smtps")
    };
    QString host;
    int porta = 25;
    QString utente;   // login only when not empty
    QString password; // never logged, never in a message
    Sicurezza sicurezza = Sicurezza::StartTlsSeOfferto;
    QString fileCA; // empty: the system's certificate store
    int timeoutSecondi = 60;
};

struct EsitoPosta {
    bool inviato = false;
    QString errore; // Italian, for the user; never holds the password
};

// Writes the message (UTF-8, RFC 2047 subject and names, CR LF lines) and sends it. Bad input (no
// server, a port outside 1-65535, an address it cannot send to, no recipient, a missing or unreadable
// attachment: "Allegato <path> non trovato!" / "... non leggibile!") is refused before connecting;
// the server's refusals are told by what was refused. Blocks until the server has answered or the
// time-out has passed; never throws.
EsitoPosta InviaPosta(const ServerPosta &server, const MessaggioPosta &messaggio);

// Whether InviaPosta can send to the address (blanks around it aside): one local part in plain ASCII
// without blanks, quotes or brackets, "@", a domain (accents allowed). Lets a form refuse it early.
bool IndirizzoEmailValido(const QString &indirizzo);
