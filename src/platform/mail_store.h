#pragma once
// The user's local mail store, read only: Maildir folders (Maildir++ ".A.B" names and nested
// directories), their messages' headers for a list, one message's body and attachment names, and a
// copy of a message file for capture elsewhere. Messages are parsed with GMime; nothing here shows
// a window, every failure comes back as an Italian message.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One directory of the store. Only mail folders (a directory with "cur" and "new") hold messages;
// the others are kept because mail folders may lie below them.
struct CartellaPosta {
    QString id;   // the path relative to the store's root; "." is the root itself
    QString nome; // "Inbox" for the root
    bool posta = false;
    QList<CartellaPosta> sottocartelle; // in name order
};

// The headers of one message, as the list shows them.
struct ElementoPosta {
    QString id; // folder id + "/" + the file's unique name (before ":2,"): survives flag changes
    QString nomeMittente;
    QString indirizzoMittente;
    QString oggetto;
    QDateTime ricevuto;    // top "Received:", else "Date:", else the file's time (UTC or local)
    QString ricevutoDa;    // the name of the mailbox it was delivered to, when the headers say it
    QString a;             // the recipients' addresses joined by "; "
    QString errore;        // why some values could not be read; those read are kept
};

// The name and address of a message's recipient list ("; " joined) cut before the first ";".
QString PrimoDestinatario(const QString &a);

// The store's root: the value configured by the user, else $MAILDIR, else ~/Maildir.
QString RadiceArchivioPosta(const QString &valoreConfigurato);

class TArchivioPosta {
public:
    explicit TArchivioPosta(const QString &radice);

    QString Radice() const { return FRadice; }
    // False, with Errore() naming the folder, when the root is missing or not a directory.
    bool Aperto() const { return FErrore.isEmpty(); }
    QString Errore() const { return FErrore; }

    // The folder tree below the root (the root first when it is a mail folder itself).
    QList<CartellaPosta> Cartelle() const;
    // The messages of a mail folder, files of "cur" and "new" in name order, headers only. A file
    // that cannot be read is listed with what could be read and its reason.
    QList<ElementoPosta> Elementi(const QString &idCartella) const;
    // The headers of one message; false with the reason when it is gone or unreadable.
    bool Intestazioni(const QString &id, ElementoPosta &elemento, QString &errore) const;
    // The body as text (the text part, else the HTML part as text) and the attachments' file names.
    bool Contenuto(const QString &id, QString &corpo, QStringList &allegati, QString &errore) const;
    // Copies the message to <cartellaTemp>/KP7LIRRAtemp/<hex digest of the id>.eml, replacing an
    // earlier copy, and answers its path; empty with the reason when the message is gone or the
    // copy fails.
    QString CopiaMessaggio(const QString &id, const QString &cartellaTemp, QString &errore) const;
    // The name of the copy of a message, whatever the store holds.
    static QString NomeCopia(const QString &id);

private:
    QString PercorsoCartella(const QString &idCartella) const;
    QString TrovaFile(const QString &id) const;

    QString FRadice;
    QString FErrore;
    // The files of the last listing by message id: showing one message does not scan its folder.
    mutable QHash<QString, QString> FFileDaId;
};
